#include "tests/editor/EditorFixture.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using EditorSnapshotTest = savu::test::EditorFixture;
} // namespace

TEST_F (EditorSnapshotTest, WholeEditorAtItsDefaultAndALargeSize)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    std::cout << "default size " << editor->getWidth() << " x " << editor->getHeight() << std::endl;

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (savu::test::writePng (image, savu::test::snapshotFile ("editor-default")));

    editor->setSize (1840, 800);
    const auto large = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (savu::test::writePng (large, savu::test::snapshotFile ("editor-large")));
}
