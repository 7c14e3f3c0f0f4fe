/*
 * Builds the message of a failed save and converts a writer's standard exceptions into it.
 */
#include "output/SaveError.h"

#include <exception>
#include <new>

SaveError::SaveError(const std::string& path, const std::string& reason)
    : std::runtime_error("Could not save \"" + path + "\": " + reason),
      path_(path),
      reason_(reason) {}

void RethrowAsSaveError(const std::string& path) {
    try {
        // Needs an exception in flight; without one, this ends in std::terminate.
        throw;
    } catch (const SaveError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw SaveError(path, "Not enough memory");
    } catch (const std::exception& e) {
        throw SaveError(path, e.what());
    }
}
