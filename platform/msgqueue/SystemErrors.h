// The phone's error numbers that the registry and the message queues return (0 is success).
// Their values are the platform's own, so the system's code can compare and report them unchanged.
#pragma once

#include <cstdint>

namespace plat {

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2; // a key or value that does not exist
constexpr uint32_t kErrorAccessDenied = 5; // writing on a reading handle, or reading on a writing one
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorOutOfMemory = 14;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorPipeNotConnected = 233; // a queue without a reader (or without a writer)
constexpr uint32_t kErrorMoreData = 234;
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr uint32_t kErrorOperationAborted = 995;  // the waiting thread was cancelled
constexpr uint32_t kErrorKeyDeleted = 1018;       // an open key that has since been deleted
constexpr uint32_t kErrorRegistryIoFailed = 1016; // device.db could not be read or written
constexpr uint32_t kErrorTimeout = 1460;

} // namespace plat
