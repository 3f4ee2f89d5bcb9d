#pragma once
// The drivers' own refusals: error -32767 with a description of their own
// ("Not available.", "Couldn't find the database file '...'."), carrying
// the line of the raise for the context line the error module adds.

#include <QString>

#include <cstdint>
#include <source_location>

namespace driverkit {

inline constexpr int32_t kErrRefusal = -32767;

[[noreturn]] void raiseRefusal(const QString& description,
                               std::source_location where = std::source_location::current());

}  // namespace driverkit
