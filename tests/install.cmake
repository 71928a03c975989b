# The files of the agency's report server and map hosts, installed (component "agency") and
# served as their README says, in headless Chromium. The Debian packages themselves are
# checked by tests/install/check-package, which installs them on the machine.
if(STRADEX_WITH_UI)
    add_test(NAME test_agencyfiles
        COMMAND ${STRADEX_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/install/agencyfiles.test.mjs
                --cmake ${CMAKE_COMMAND}
                --build ${CMAKE_BINARY_DIR}
                --make-report $<TARGET_FILE:make-test-report>
                --web-modules ${PROJECT_SOURCE_DIR}/web/node_modules
                --map-pages ${CMAKE_CURRENT_SOURCE_DIR}/data/map)
    set_tests_properties(test_agencyfiles PROPERTIES LABELS ui TIMEOUT 300)
endif()
