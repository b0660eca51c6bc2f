# The start-up tests run copies of the program itself.
add_dependencies(keywell_appdir keywell)
