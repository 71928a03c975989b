# The station map: map host page, browser bridge, station list and AADT chart, and the
# agency site stand-in.
stradex_test(test_zarnmap LIBS stradex_map stradex_testsupport)
stradex_test(test_stationlist LIBS stradex_map stradex_testsupport)
stradex_test(test_aadtbarlayout LIBS stradex_map)
stradex_test(test_mapselection LIBS stradex_map stradex_testsupport)
stradex_test(test_countyoutlines LIBS stradex_countyoutlines)
if(STRADEX_WITH_UI)
    stradex_test(test_sitemap UI LIBS stradex_site stradex_testsupport Qt6::Network)
endif()
if(STRADEX_WITH_UI)
    stradex_test(test_stationmapwidget UI LIBS stradex_map_widgets stradex_testsupport)
endif()
if(STRADEX_WITH_UI)
    stradex_test(test_mapbrowser UI WEBENGINE LIBS stradex_map_widgets stradex_site stradex_testsupport)
    set_tests_properties(test_mapbrowser PROPERTIES TIMEOUT 180)
    stradex_test(test_maplayer UI WEBENGINE LIBS stradex_map_widgets stradex_site stradex_testsupport)
    set_tests_properties(test_maplayer PROPERTIES TIMEOUT 180)
    # Once more on a virtual X display, which has OpenGL (the offscreen platform has none):
    # there a window that gains the engine's OpenGL widget while on screen is made anew.
    find_program(STRADEX_XVFB_RUN xvfb-run)
    if(STRADEX_XVFB_RUN)
        add_test(NAME test_mapbrowser_x11
                 COMMAND ${STRADEX_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                         $<TARGET_FILE:test_mapbrowser>)
        # On the X display Qt opens a D-Bus connection whose buffers libdbus keeps until the
        # end; the stacks of some of them cannot be unwound through libdbus, so no
        # suppression can name them. Leaks are looked for in test_mapbrowser, which runs the
        # same code on the offscreen platform.
        set_tests_properties(test_mapbrowser_x11 PROPERTIES LABELS ui TIMEOUT 180
            ENVIRONMENT "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;ASAN_OPTIONS=${STRADEX_WEBENGINE_ASAN_OPTIONS}:detect_leaks=0;${STRADEX_SANITIZER_ENV}")
    endif()
endif()
