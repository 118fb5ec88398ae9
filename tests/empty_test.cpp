// Keeps a test binary valid while its folders are still empty.
