// Element and attribute names of the XML data file, written once for its writer and its reader, and the
// order of a time's written parts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/SystemTime.h"

namespace XmlDataNames {

constexpr const wchar_t* kRoot = L"Tavrenolix";
constexpr const wchar_t* kPlace = L"place";
constexpr const wchar_t* kCell = L"cell";
constexpr const wchar_t* kLac = L"lac";
constexpr const wchar_t* kSchedule = L"schedule";
constexpr const wchar_t* kAction = L"action";
constexpr const wchar_t* kId = L"id";
constexpr const wchar_t* kName = L"name";
constexpr const wchar_t* kDescription = L"description";
constexpr const wchar_t* kImage = L"image";
constexpr const wchar_t* kBeginHour = L"begin_hour";
constexpr const wchar_t* kBeginMinute = L"begin_minute";
constexpr const wchar_t* kEndHour = L"end_hour";
constexpr const wchar_t* kEndMinute = L"end_minute";
constexpr const wchar_t* kType = L"type";
constexpr const wchar_t* kIntOps[] = {L"arg_int_1", L"arg_int_2", L"arg_int_3"};
constexpr const wchar_t* kTextOps[] = {L"arg_char_1", L"arg_char_2", L"arg_char_3"};
constexpr const wchar_t* kTimeParts[] = {L"year", L"month", L"day", L"hour", L"minute", L"second"};
constexpr int kTimeOperands = 3;
constexpr int kTimePartCount = 6;

// "arg_time_<operand>_<part>", operand from 1, part in kTimeParts order; written out once, as every action
// reads and writes all eighteen.
constexpr const wchar_t* kTimeAttributes[kTimeOperands][kTimePartCount] = {
    {L"arg_time_1_year", L"arg_time_1_month", L"arg_time_1_day", L"arg_time_1_hour", L"arg_time_1_minute",
     L"arg_time_1_second"},
    {L"arg_time_2_year", L"arg_time_2_month", L"arg_time_2_day", L"arg_time_2_hour", L"arg_time_2_minute",
     L"arg_time_2_second"},
    {L"arg_time_3_year", L"arg_time_3_month", L"arg_time_3_day", L"arg_time_3_hour", L"arg_time_3_minute",
     L"arg_time_3_second"},
};

inline const wchar_t* TimeAttribute(int operand, int part) {
    return kTimeAttributes[operand - 1][part];
}

// The name of any part of an operand, as an error text shows it ("arg_time_2_*").
inline std::wstring AnyTimeAttribute(int operand) {
    return L"arg_time_" + std::wstring(1, static_cast<wchar_t>(L'0' + operand)) + L"_*";
}

// The written parts of a time, in kTimeParts order.
inline std::uint16_t& TimePart(plat::SystemTime& time, int index) {
    std::uint16_t* parts[] = {&time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second};
    return *parts[index];
}

} // namespace XmlDataNames
