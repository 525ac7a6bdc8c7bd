#pragma once
// The operator editor's node table and its rules, without any window: the tree nodes in seven
// groups, the parameter layout of each node, the line a node writes (through the line format of
// the operator table) and the reverse, loading a script line back into the editor's fields.

#include "engine/OperatorTable.h"
#include "engine/ScriptTypes.h"
#include "storage/MessageTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantor {

class MessageTable;

struct EditorNode {
    const char32_t* text;             // the tree text
    std::optional<OperatorKind> kind; // none for a group
    const char32_t* description;      // built-in; "\n" stands for a line break
    int helpTopic;                    // section "Help" + topic of the help file; 0 = none
    // The key "Tip" + number of its description in the language file's section Tips: the first
    // 39 nodes are numbered in the order they had before any node was added, later nodes after.
    int tip;
    bool isGroup() const { return !kind.has_value(); }
};

inline constexpr int kEditorNodeCount = 42;

// The nodes in display order (index 0 .. kEditorNodeCount - 1 over both levels; a group is
// followed by its operators).
std::span<const EditorNode> editorNodes();
// Node `index`; an index outside the table gives node 0 (a group).
const EditorNode& editorNode(int index);
// The node whose operator is `kind`.
int editorNodeOf(OperatorKind kind);

// How the dialog looks for a node: the operator table's layout of its operator; a group shows no
// target and no field, selects "All " and disables OK.
EditorLayout editorLayout(int node);

// What the dialog's fields hold.
struct EditorFields {
    Text first;  // the first parameter field
    Text second; // the second
    Text third;  // the counters' template
    bool flag = false;
    int width = 0; // the number of characters in the width field
};

// The fields a node starts with when it is selected.
EditorFields editorDefaults(int node, const MessageTable& messages);

// The line the node writes for the target and the fields, through its operator's line format:
// "%s" takes the target word and then the fields the node uses, "%d" the flag (0 or 1) or the
// width. A group gives "ERROR".
Text FormatEditorLine(int node, OperatorTarget target, const EditorFields& fields);

// What the main window hands over for editing a line: the keyword (columns 1-11, trimmed, lower
// case), the target word (columns 13-16, trimmed, lower case) and the parameter text (column 20
// to the end).
struct EditRequest {
    Text keyword;
    Text target;
    Text params;
};
EditRequest SplitScriptLine(TextView line);

struct EditorLoad {
    int node = 0;
    OperatorTarget target = OperatorTarget::All;
    EditorFields fields;
};

// The node, target and fields for a line to edit. The node is the one whose line format, cut to
// eleven characters, trimmed and lower-cased, is the keyword; nullopt when no node has it. The
// target word "all" gives All, "name" Name, "ext" Ext, anything else Var. The parameter text is
// split at "|" into at most four fields (text after a fourth "|" is ignored, as the compiler
// does). A width that is not an integer counts as 3; the width field holds at most 8 characters,
// so a width is clamped to 0..8.
std::optional<EditorLoad> LoadEditorLine(const EditRequest& request);

// Puts a line the editor made into the script. Editing (`editIndex` inside the script) replaces
// that line. A new line is appended to an empty script, else inserted after the selected line, or
// at the top when no line (or one outside the script) is selected. Returns the line's index.
std::size_t PlaceEditorLine(std::vector<Text>& lines, Text line,
                            std::optional<std::size_t> editIndex,
                            std::optional<std::size_t> selected);

inline constexpr int kWidthFieldMax = 8;

// The description shown for a node: the language file's text when there is one (its "\n"
// already turned into line breaks), else the built-in one with "\n" turned into line breaks.
Text EditorDescription(int node, const std::optional<Text>& languageTip);

} // namespace vantor
