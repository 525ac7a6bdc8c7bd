#include "models/OperatorEditorModel.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Every tag node's description speaks of that node's files: the audio tag nodes carry the
// description of their own format.
TEST(EditorNodes, EachAudioTagNodeDescribesItsOwnFormat) {
    struct Case {
        const char32_t* node;
        const char32_t* files;
    };
    const Case cases[] = {{U"Monkey Аudio тег", U"Monkey Audio. Файлы *.ape"},
                          {U"OGG Vorbis тег", U"*.ogg"},
                          {U"AAC тег", U"*.aac"},
                          {U"WMA тег", U"*.wma"},
                          {U"APE тег", U"файлов APE. Файлы *.ape"},
                          {U"Mpeg Plus тег", U"*.mpp"},
                          {U"Twin VQ тег", U"*.vqf"}};
    for (const auto& c : cases) {
        bool found = false;
        for (const EditorNode& node : editorNodes()) {
            if (TextView(node.text) == c.node) {
                found = true;
                EXPECT_NE(TextView(node.description).find(c.files), TextView::npos)
                    << toUtf8Lossless(c.node);
            }
        }
        EXPECT_TRUE(found) << toUtf8Lossless(c.node);
    }
}

} // namespace
} // namespace vantor
