#pragma once

// The scene loader moved into the embedding library; this name stays for the code that uses it.
#include "embed/main_scene.h"
