# The widgets of this folder show the pictures of keywell_res.
set(KEYWELL_TEST_DEPS keywell_res)
