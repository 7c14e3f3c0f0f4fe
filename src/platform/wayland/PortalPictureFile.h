#pragma once

#include "platform/CaptureResult.h"

#include <string>

// Takes the picture that the screenshot portal saved at the path: reads it and removes
// it at once, since the portal saves into the user's Pictures folder where every user
// may read it. A path that is a link, or names anything but a plain file of ours with
// one name, is refused and left as it is.
CaptureResult TakePortalPicture(const std::string& path);
