// An empty library standing in for a real one under its name.
int zav_stand_in;
