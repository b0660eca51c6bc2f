set(KEYWELL_TEST_DEPS keywell_res)
