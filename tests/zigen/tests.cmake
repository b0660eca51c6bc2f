set(KEYWELL_TEST_DEPS keywell_common)
# The process tests start the program from the program folder.
add_dependencies(keywell_appdir zigen)
