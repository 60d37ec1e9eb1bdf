// An empty module for a data library built before the music exists.
extern const unsigned char EmbeddedModule[] = {0};
extern const unsigned long EmbeddedModuleSize = 0;
