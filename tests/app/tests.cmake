# The start-up tests run copies of the program itself; the typing test reads
# the records the program stored and grabs the screen it drew on.
set(KEYWELL_TEST_DEPS keywell_results keywell_settings PkgConfig::XCB)
add_dependencies(keywell_appdir keywell)
