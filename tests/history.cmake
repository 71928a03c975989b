# A station across the count years: its history, the window and the station sheet.
stradex_test(test_stationhistory LIBS stradex_data stradex_testsupport)
stradex_test(test_historytable LIBS stradex_history)

if(STRADEX_WITH_UI)
    stradex_test(test_stationhistorywindow UI LIBS stradex_history_widgets stradex_testsupport)
    stradex_test(test_historycommands UI LIBS stradex_appui stradex_dbresource stradex_testsupport)
endif()
