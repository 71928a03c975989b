# A station across the count years: its history, the window and the station sheet.
stradex_test(test_stationhistory LIBS stradex_data stradex_testsupport)
