// DatabaseFixture: the data tests' common start, a database object opened over a fresh volume file in a
// temporary folder, translations as their keys, and message boxes recorded instead of shown.
#pragma once

#include "data/DB.h"
#include "foundation/AppHooks.h"
#include "foundation/VornUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("tvx-data-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
        AppHooks::Reset();
        VornUtils::SetBoxHook([this](const std::wstring& text, const std::wstring&, unsigned) {
            m_boxes.push_back(text);
            return VornUtils::kAnswerOk;
        });
        m_db = std::make_unique<CDB>(m_folder / "tavren.db");
        m_db->OpenDB();
    }
    void TearDown() override {
        m_db.reset();
        VornUtils::SetBoxHook(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    std::vector<std::wstring> m_boxes; // the texts of the boxes shown, in order
    std::unique_ptr<CDB> m_db;
};
