// A shared object in the place of the statistics module that lacks its entry.
extern "C" int kavalo_not_the_statistics_window() {
    return 0;
}
