#include "engine/RenderDevice.h"

namespace eng {

static RenderDevice* s_device = nullptr;

RenderDevice* currentDevice() { return s_device; }
void setCurrentDevice(RenderDevice* dev) { s_device = dev; }

} // namespace eng
