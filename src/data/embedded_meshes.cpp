// The six embedded meshes in their decoding order, with the counts and
// encodings that the decoder relies on.
#include "data/embedded_data.h"

extern const EmbeddedMesh EmbeddedMeshes[6] = {
    {"mask", 997, 1867, true, false, MeshMask, &MeshMaskSize},
    {"oxlin", 92, 172, false, false, MeshOxlin, &MeshOxlinSize},
    {"horblin", 150, 272, false, false, MeshHorblin, &MeshHorblinSize},
    {"sphere", 114, 224, false, false, MeshSphere, &MeshSphereSize},
    {"vase", 300, 596, true, false, MeshVase, &MeshVaseSize},
    {"tamrik", 104, 184, false, true, MeshTamrik, &MeshTamrikSize},
};
