#pragma once
// Another program that holds the list for a moment (an antivirus scanner, an indexer, a sync
// client) is waited out, for about a second, before its hold counts as a failure.

#include <chrono>
#include <functional>
#include <string>
#include <system_error>

#include "os/file.h"

namespace lv {

// How often, and how long apart, an attempt that met a holder is made again.
inline constexpr int kHolderRetries = 9;
inline constexpr auto kHolderPause = std::chrono::milliseconds(125);

// ec says that another program holds the file.
inline bool HeldElsewhere(std::error_code ec) { return ec == std::errc::device_or_resource_busy; }

// Makes attempt, which sets ec, again while the file is held elsewhere, up to kHolderRetries
// times; ec is what the last attempt met.
void RetryWhileHeld(const std::function<void(std::error_code&)>& attempt, std::error_code& ec);

// The file at path, opened by open, waiting out a brief holder.
os::File OpenWaitingOutHolders(os::File (*open)(const std::string&, std::error_code&),
                               const std::string& path, std::error_code& ec);

}  // namespace lv
