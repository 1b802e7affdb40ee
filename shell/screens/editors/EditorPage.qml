import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// An editor's sub-screen: the back button, the editor's title, the kind's form and
// the save button. Back drops the form without asking; a save closes the page.
Item {
    id: page
    property string kind: ""
    property string recordId: ""
    signal closed()

    EditorViewModel {
        id: editor
        kind: page.kind
        recordId: page.recordId
        onDone: page.closed()
    }

    readonly property var forms: ({
        feat: "FeatEditor.qml", invocation: "InvocationEditor.qml", condition: "ConditionEditor.qml",
        spell: "SpellEditor.qml", item: "ItemEditor.qml", creature: "CreatureEditor.qml",
        "class": "ClassEditor.qml", race: "RaceEditor.qml", background: "BackgroundEditor.qml"
    })

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 80
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: column
            width: Math.min(Theme.contentMax, page.width - 32)
            x: Math.round((page.width - width) / 2)
            y: 16
            spacing: Theme.gap

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                KButton {
                    variant: "ghost"
                    size: "sm"
                    iconName: "ra-return-arrow"
                    text: "назад"
                    onClicked: page.closed()
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: editor.title
                    elide: Text.ElideRight
                    font.family: Theme.display
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fs28
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                }
            }
            Text {
                visible: !editor.supported
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: "Редактор этого типа ещё не готов."
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.muted
            }
            Loader {
                id: form
                Layout.fillWidth: true
                active: editor.supported
                Component.onCompleted: {
                    if (page.forms[page.kind] !== undefined) setSource(page.forms[page.kind], { editor: editor })
                }
            }
            Text {
                visible: editor.supported && editor.blocker !== ""
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: editor.blocker
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                color: Theme.muted
            }
            KButton {
                visible: editor.supported
                Layout.fillWidth: true
                fullWidth: true
                size: "lg"
                variant: "primary"
                iconName: "ra-save"
                text: editor.saveLabel
                enabled: editor.blocker === ""
                onClicked: editor.save()
            }
        }
    }
}
