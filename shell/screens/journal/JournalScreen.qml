import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Журнал": the hero's notes, newest first, and the editor of one note.
Item {
    id: screen
    JournalViewModel { id: vm; heroId: App.session.heroId }
    property bool confirming: false

    Flickable {
        anchors.fill: parent
        contentHeight: page.implicitHeight + 140
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: page
            visible: vm.hasHero
            width: Math.min(Theme.contentMax, screen.width - 32)
            x: Math.round((screen.width - width) / 2)
            y: 16
            spacing: Theme.gap

            // The list.
            ColumnLayout {
                visible: !vm.editing
                Layout.fillWidth: true
                spacing: Theme.gap
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { text: "Журнал"; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text; Accessible.role: Accessible.Heading }
                    Text { Layout.fillWidth: true; text: "Заметки, сессии, NPC — у каждого героя свои"; wrapMode: Text.WordWrap; font.family: Theme.ui; font.pixelSize: Theme.fs13; color: Theme.muted }
                }
                KButton { Layout.fillWidth: true; variant: "primary"; iconName: "ra-quill-ink"; text: "Новая запись"; onClicked: vm.newEntry() }
                Text {
                    visible: vm.entries.count === 0
                    Layout.fillWidth: true
                    text: "Пусто. Заведите первую запись — она хранится только на устройстве."
                    wrapMode: Text.WordWrap
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs15
                    color: Theme.muted
                }
                Column {
                    Layout.fillWidth: true
                    spacing: Theme.gap
                    visible: journalNotes.count > 0
                    Repeater {
                        id: journalNotes
                        model: vm.entries
                        T.AbstractButton {
                            id: note
                            required property string entryId
                            required property string title
                            required property string date
                            required property string preview
                            width: parent.width
                            implicitHeight: noteCol.implicitHeight + 24
                            focusPolicy: Qt.StrongFocus
                            hoverEnabled: true
                            Accessible.role: Accessible.Button
                            Accessible.name: title
                            Keys.onReturnPressed: clicked()
                            onClicked: vm.open(entryId)
                            background: Rectangle {
                                radius: Theme.radius
                                color: note.hovered ? Theme.hover : Theme.raised
                                border.width: note.visualFocus ? 2 : 1
                                border.color: note.visualFocus ? Theme.accent : Theme.hairline
                            }
                            contentItem: Item {}
                            ColumnLayout {
                                id: noteCol
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 12
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: note.title; elide: Text.ElideRight; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs17; color: Theme.text }
                                    Text { textFormat: Text.PlainText; text: note.date; font.family: Theme.ui; font.pixelSize: Theme.fs12; color: Theme.muted }
                                }
                                Text {
                                    visible: note.preview !== ""
                                    Layout.fillWidth: true
                                    text: note.preview
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.family: Theme.rule
                                    font.pixelSize: Theme.fs15
                                    color: Theme.muted
                                }
                            }
                        }
                    }
                }
            }

            // The editor.
            ColumnLayout {
                visible: vm.editing
                Layout.fillWidth: true
                spacing: Theme.gap
                RowLayout {
                    spacing: 8
                    KButton { variant: "ghost"; text: "←"; Accessible.name: "назад"; onClicked: vm.back() }
                    Text { text: "Запись"; font.family: Theme.display; font.weight: Font.DemiBold; font.pixelSize: Theme.fs28; color: Theme.text; Accessible.role: Accessible.Heading }
                }
                Card {
                    Layout.fillWidth: true
                    title: "Запись журнала"
                    KTextField {
                        id: titleField
                        Layout.fillWidth: true
                        label: "Заголовок"
                        placeholder: "Сессия 5 — Логово гоблинов"
                        accessibleName: "Заголовок"
                        text: vm.title
                        field.onTextEdited: vm.title = titleField.text
                    }
                    Text { text: "Текст"; font.family: Theme.ui; font.pixelSize: Theme.fs13; font.bold: true; color: Theme.muted }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: Math.max(area.implicitHeight, 10 * area.font.pixelSize * 1.35) + 16
                        radius: Theme.radiusSm
                        color: Theme.sunken
                        border.width: area.activeFocus ? 2 : 1
                        border.color: area.activeFocus ? Theme.accent : Theme.hairline
                        T.TextArea {
                            id: area
                            anchors.fill: parent
                            anchors.margins: 8
                            wrapMode: TextEdit.Wrap
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs15
                            color: Theme.text
                            selectionColor: Theme.accentSoft
                            selectedTextColor: Theme.text
                            placeholderText: "Что произошло, встреченные NPC, зацепки, добыча…"
                            placeholderTextColor: Theme.faint
                            Accessible.name: "Текст"
                            text: vm.text
                            onTextChanged: if (text !== vm.text) vm.text = text
                            // The template draws no placeholder of its own.
                            Text {
                                visible: area.text.length === 0 && area.preeditText.length === 0
                                width: area.width
                                text: area.placeholderText
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font: area.font
                                color: area.placeholderTextColor
                            }
                        }
                    }
                }
                KButton { Layout.fillWidth: true; variant: "primary"; text: "Сохранить"; onClicked: vm.save() }
                KButton { visible: vm.stored; Layout.fillWidth: true; variant: "danger"; text: "Удалить"; onClicked: screen.confirming = true }
            }
        }
    }

    // Deleting a note asks first: the text is gone for good.
    Overlay {
        accessibleName: "Подтверждение удаления"
        maxWidth: 420
        shown: screen.confirming && vm.editing
        onDismissed: screen.confirming = false
        closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
        contentItem: ColumnLayout {
            spacing: Theme.gap
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: "Удалить запись «" + (vm.title.trim() !== "" ? vm.title.trim() : "Без названия") + "»? Отменить нельзя."
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs15
                color: Theme.text
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                KButton { text: "Отмена"; variant: "ghost"; onClicked: screen.confirming = false }
                KButton {
                    text: "Удалить"
                    variant: "danger"
                    Accessible.name: "Да, удалить"
                    onClicked: {
                        screen.confirming = false
                        vm.remove()
                    }
                }
            }
        }
    }
}
