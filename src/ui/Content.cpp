/*
 * Replaces the panel's hide with a plain deactivation, so no base hide step runs.
 */
#include "ui/Content.h"

void Content::Hide() {
  SetActive(false);
}
