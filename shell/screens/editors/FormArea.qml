import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A multi-line text of a form: a caption, the text area (`rows` lines high at
// least) and an optional hint. With `editor` and `key` it edits the form's value;
// otherwise `text` is shown and `edited` reports what was typed.
ColumnLayout {
    id: root
    property var editor: null
    property string key: ""
    property string label: ""
    property string hint: ""
    property string placeholder: ""
    property int rows: 4
    property string text: ""
    property string accessibleName: label !== "" ? label : placeholder
    // Report the text when the area is left instead of at every keystroke.
    property bool commitOnLeave: false
    // When above 0, the box stops growing at this many lines and scrolls.
    property int maxRows: 0
    signal edited(string text)
    spacing: 4
    Layout.fillWidth: true

    Text {
        textFormat: Text.PlainText
        visible: root.label !== ""
        text: root.label
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        font.bold: true
        color: Theme.muted
    }
    Rectangle {
        Layout.fillWidth: true
        readonly property real fullHeight: Math.max((lines + 0.5) * metrics.lineSpacing, root.rows * area.font.pixelSize * 1.4) + 16
        implicitHeight: root.maxRows > 0 ? Math.min(fullHeight, root.maxRows * metrics.lineSpacing + 16) : fullHeight
        radius: Theme.radiusSm
        color: Theme.sunken
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? Theme.accent : Theme.hairline
        // The box grows with the text: lines estimated from the text's advance at the
        // box's width (a text edit's own implicit height ignores wrapping).
        FontMetrics { id: metrics; font: area.font }
        readonly property int lines: {
            if (width < 120) return 1  // not laid out yet
            const w = width - 16
            let n = 0
            const paragraphs = (area.text !== "" ? area.text : root.placeholder).split("\n")
            for (let i = 0; i < paragraphs.length; ++i)
                n += Math.max(1, Math.ceil(metrics.advanceWidth(paragraphs[i]) * 1.05 / w))
            return n
        }
        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 8
            clip: root.maxRows > 0
            interactive: root.maxRows > 0 && contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: ScrollBarK { visible: scroller.interactive }
            T.TextArea.flickable: T.TextArea {
                id: area
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.text
                selectionColor: Theme.accentSoft
                selectedTextColor: Theme.text
                Accessible.name: root.accessibleName
                // The template control draws no placeholder of its own.
                Text {
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    visible: area.text === "" && area.preeditText === ""
                    text: root.placeholder
                    wrapMode: Text.WordWrap
                    font: area.font
                    color: Theme.faint
                }
                text: root.key === "" ? root.text
                      : root.editor && root.editor.form[root.key] !== undefined ? root.editor.form[root.key] : ""
                onEditingFinished: if (root.commitOnLeave && text !== root.text) root.edited(text)
                onTextChanged: {
                    if (root.key === "") {
                        if (!root.commitOnLeave && text !== root.text) root.edited(text)
                    } else if (root.editor && text !== root.editor.form[root.key]) {
                        root.editor.set(root.key, text)
                    }
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        visible: root.hint !== ""
        Layout.fillWidth: true
        text: root.hint
        wrapMode: Text.WordWrap
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        color: Theme.muted
    }
}
