import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The item's form; armour, weapon, cost and defences of a stored item are kept
// as they are (the form does not show them).
ColumnLayout {
    id: root
    property var editor: null
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст предмета или распознайте скрин:\nПлащ эльфийского вида\nЧудесный предмет, необычный (требует настройки)\n…"
        note: "Скрин/текст предмета раскладывается по полям (тип, редкость, настройка, описание). OCR офлайн."
    }
    FormSection {
        title: "Предмет"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Амулет теней" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormSelect { editor: root.editor; key: "kind"; list: "itemKind"; label: "Тип"; Layout.preferredWidth: 1 }
            FormSelect { editor: root.editor; key: "rarity"; list: "rarity"; label: "Редкость"; Layout.preferredWidth: 1 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "weight"; label: "Вес, фнт"; placeholder: "0"; Layout.preferredWidth: 1 }
            ColumnLayout {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                spacing: 4
                Text { textFormat: Text.PlainText; text: "Настройка"; font.family: Theme.ui; font.pixelSize: Theme.fs13; font.bold: true; color: Theme.muted }
                ToggleSwitch {
                    Layout.preferredHeight: Theme.control
                    label: "требует настройки"
                    checked: root.editor ? root.editor.form.requiresAttunement === true : false
                    onToggledTo: (on) => root.editor.set("requiresAttunement", on)
                }
            }
        }
        FormArea {
            label: "Описание"
            rows: 3
            placeholder: "Что делает предмет…"
            editor: root.editor
            key: "description"
        }
    }
    FormSection {
        title: "Модификаторы"
        adds: true
        addName: "Добавить модификатор"
        onAdd: root.editor.addRow("modifiers")
        FormNote {
            visible: root.editor && root.editor.modifiers.count === 0
            text: "Бонусы применяются, пока предмет надет (и настроен, если требуется)."
        }
        // The rows keep the column's width while it is hidden and are placed as they
        // come, so the form's height follows an added row at once (as in a layout).
        Column {
            id: modifierRows
            Layout.fillWidth: true
            width: parent.width
            spacing: Theme.gapSm
            visible: modifierRepeater.count > 0
            Repeater {
                id: modifierRepeater
                onCountChanged: modifierRows.forceLayout()
                model: root.editor ? root.editor.modifiers : null
                RowLayout {
                    id: modRow
                    required property int row
                    required property string target
                    required property string value
                    required property var targetOptions
                    required property string error
                    width: modifierRows.width
                    spacing: Theme.gapSm
                    KSelect {
                        Layout.preferredWidth: 1
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        options: modRow.targetOptions
                        allowEmpty: false
                        value: modRow.target
                        accessibleName: "Цель модификатора " + (modRow.row + 1)
                        onPicked: (v) => root.editor.setRow("modifiers", modRow.row, "target", v)
                    }
                    KTextField {
                        id: valueField
                        Layout.preferredWidth: 1
                        Layout.fillWidth: true
                        placeholder: "1"
                        accessibleName: "Значение модификатора " + (modRow.row + 1)
                        text: modRow.value
                        error: modRow.error
                        field.onTextEdited: root.editor.setRow("modifiers", modRow.row, "value", valueField.text)
                    }
                    KButton {
                        Layout.alignment: Qt.AlignTop
                        variant: "ghost"
                        iconName: "ra-cancel"
                        iconOnly: true
                        text: "убрать"
                        Accessible.name: "убрать модификатор " + (modRow.row + 1)
                        onClicked: root.editor.removeRow("modifiers", modRow.row)
                    }
                }
            }
        }
    }
}
