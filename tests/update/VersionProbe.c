/* A small executable with a version resource, the specimen that the version
   reader's mutation test damages over and over. It is never run. */
int Entry(void) { return 0; }
