set(KEYWELL_TEST_DEPS keywell_common keywell_dict)
# The process tests start the programs from the program folder.
add_dependencies(keywell_appdir chama zigen)
