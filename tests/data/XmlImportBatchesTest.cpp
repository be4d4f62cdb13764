// Tests of the hand-over from the reading thread to the writing one: batches in file order with the file's
// first bad value after them, and a writer that stops asking, which must not leave the reader waiting.
#include "data/XmlImportBatches.h"

#include "data/XmlImportReader.h"
#include "foundation/ExceptionDB.h"
#include "platform/core/Text.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Places "P1".."Pn"; the one numbered `bad` (if any) holds a cell 0.
plat::xml::XmlDocument Places(int count, int bad = 0) {
    std::string text = "<Tavrenolix>";
    for (int i = 1; i <= count; ++i) {
        text += "<place id=\"" + std::to_string(i) + "\" name=\"P" + std::to_string(i) + "\">";
        text += i == bad ? "<cell id=\"0\"/>" : "<cell id=\"" + std::to_string(100 + i) + "\"/>";
        text += "</place>";
    }
    text += "</Tavrenolix>";
    plat::xml::XmlDocument document;
    EXPECT_TRUE(document.loadFromString(text));
    return document;
}

std::vector<std::wstring> Names(const std::vector<CXmlImportPlace>& batch) {
    std::vector<std::wstring> names;
    for (const CXmlImportPlace& place : batch) {
        names.push_back(place.place.GetName());
    }
    return names;
}

TEST(XmlImportBatchesTest, BatchesComeInFileOrderAndTheFirstBadValueAfterThem) {
    const struct {
        int places;
        int bad;
        std::vector<std::vector<std::wstring>> batches;
        const wchar_t* error; // the start of what Next throws after the batches, or none
    } cases[] = {
        {7, 0, {{L"P1", L"P2", L"P3"}, {L"P4", L"P5", L"P6"}, {L"P7"}}, nullptr},
        {6, 0, {{L"P1", L"P2", L"P3"}, {L"P4", L"P5", L"P6"}}, nullptr},
        {0, 0, {{}}, nullptr},
        // The batch the bad place was read into never comes: the file is refused.
        {10, 8, {{L"P1", L"P2", L"P3"}, {L"P4", L"P5", L"P6"}}, L"place 8, cell 1:"},
        {10, 1, {}, L"place 1, cell 1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.places) + " places, bad " + std::to_string(c.bad));
        const plat::xml::XmlDocument document = Places(c.places, c.bad);
        CXmlImportReader reader;
        CXmlImportBatches batches(reader, document.documentElement(), 3);
        std::vector<std::vector<std::wstring>> given;
        std::wstring error;
        try {
            std::vector<CXmlImportPlace> batch;
            while (batches.Next(batch)) {
                given.push_back(Names(batch));
            }
        } catch (const CExceptionDB& refused) {
            error = refused.GetMessage();
        }
        EXPECT_EQ(given, c.batches);
        if (c.error != nullptr) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << plat::WideToUtf8(error);
        } else {
            EXPECT_EQ(error, L"");
        }
    }
}

// A writer that failed leaves the object after its first batch, while the reader waits for room.
TEST(XmlImportBatchesTest, AWriterThatStopsAskingEndsTheReading) {
    const plat::xml::XmlDocument document = Places(200);
    CXmlImportReader reader;
    std::vector<CXmlImportPlace> batch;
    {
        CXmlImportBatches batches(reader, document.documentElement(), 1);
        ASSERT_TRUE(batches.Next(batch));
    } // returns: the reading stopped instead of waiting for a writer that is gone
    EXPECT_EQ(Names(batch), std::vector<std::wstring>{L"P1"});
}

} // namespace
