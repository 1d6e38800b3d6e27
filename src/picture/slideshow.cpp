#include "picture/slideshow.h"

namespace picture {

Slideshow::Slideshow(app::Context &context, Controls controls) : context_(context), c_(controls) {}

// Not built yet: the switch and the steps come with the slideshow.
void Slideshow::Label1_Click() {}
void Slideshow::Timer1_Timer() {}

} // namespace picture
