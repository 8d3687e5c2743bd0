// Forwards to the update helpers' own headers for callers not yet moved to them:
// the log (UpdateLog.h), the version resource (VersionResource.h) and the
// digest (Digest.h); the folder test now lives in framework/File.h.
#pragma once

#include "framework/File.h"
#include "update/Digest.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"

namespace update {
using fw::IsFolderEmpty;
} // namespace update
