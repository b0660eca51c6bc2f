set(KEYWELL_TEST_DEPS keywell_aids keywell_lessons Qt6::Gui)
