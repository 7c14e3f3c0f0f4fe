#include "output/SaveError.h"

SaveError::SaveError(const std::string& path, const std::string& reason)
    : std::runtime_error("Could not save \"" + path + "\": " + reason),
      path_(path),
      reason_(reason) {}
