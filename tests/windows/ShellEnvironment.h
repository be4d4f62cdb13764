// ShellEnvironment: one installed device in a temporary folder for the whole test process (the
// translator and the event log keep the folder they first saw), the launcher kept from starting, and a
// recorder of the boxes the program shows.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

class ShellEnvironment {
public:
    static const std::filesystem::path& DeviceFolder();
    // The program as built beside the tests.
    static std::filesystem::path ProgramFile();

    // Texts of the boxes shown since the last ClearBoxes.
    static std::vector<std::wstring> Boxes();
    static void ClearBoxes();

    // While it lives, every box answers this (OK otherwise).
    class Answer {
    public:
        explicit Answer(int answer);
        ~Answer();

    private:
        int m_previous;
    };
};
