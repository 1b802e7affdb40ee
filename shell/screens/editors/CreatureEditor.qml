import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The creature's form; actions keep their computed stats and traits their effects.
ColumnLayout {
    id: root
    property var editor: null
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте статблок или распознайте скрин:\nДикий волк\nСреднее существо\nКласс Доспеха 13\nХиты 11 (2к8+2)\nСкорость 40 фт.\nСИЛ 12 ЛОВ 15 ТЕЛ 12 ИНТ 3 МДР 12 ХАР 6\nОпасность 1/4\n…"
        note: "Статблок (скрин/текст) раскладывается: КД, хиты, скорость, опасность, характеристики. Действия — вручную. OCR офлайн."
    }
    FormSection {
        title: "Существо"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Теневой волк" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "kind"; label: "Тип"; hint: "напр. Фамильяр · Пакт Цепи"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
            FormField { editor: root.editor; key: "icon"; label: "Иконка (ra-…)"; placeholder: "ra-wolf-howl"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "size"; label: "Размер"; placeholder: "Маленькое"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "cr"; label: "ПО (CR)"; placeholder: "1/4"; Layout.preferredWidth: 1 }
        }
    }
    FormSection {
        title: "Защита и движение"
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "ac"; label: "КД"; placeholder: "13"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "hp"; label: "Хиты"; placeholder: "11"; Layout.preferredWidth: 1 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "hitDice"; label: "Кость хитов"; hint: "напр. 2к8+2"; placeholder: "2к8"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
            FormField { editor: root.editor; key: "proficiency"; label: "Бонус мастерства"; placeholder: "2"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
        }
        FormField { editor: root.editor; key: "speed"; label: "Скорость"; placeholder: "30 фт, лазая 30 фт" }
    }
    FormSection {
        title: "Характеристики"
        AbilityFields { editor: root.editor; placeholder: "10" }
    }
    FormSection {
        title: "Черты"
        adds: true
        addName: "Добавить черту"
        onAdd: root.editor.addRow("traits")
        FormNote {
            visible: root.editor && root.editor.traits.count === 0
            text: "Чувства, владения, пассивные способности…"
        }
        TraitRows { editor: root.editor; model: root.editor ? root.editor.traits : null; namePlaceholder: "Острый нюх"; textPlaceholder: "Описание…" }
    }
    FormSection {
        title: "Действия"
        adds: true
        addName: "Добавить действие"
        onAdd: root.editor.addRow("actions")
        FormNote {
            visible: root.editor && root.editor.actions.count === 0
            text: "Атаки и способности (текстом). Авто-расчёт попадания/урона пока только у SRD-существ."
        }
        // The rows keep the column's width while it is hidden and are placed as they
        // come, so the form's height follows an added row at once (as in a layout).
        Column {
            id: actionRows
            Layout.fillWidth: true
            width: parent.width
            spacing: Theme.gapSm
            visible: actionRepeater.count > 0
            Repeater {
                id: actionRepeater
                onCountChanged: actionRows.forceLayout()
                model: root.editor ? root.editor.actions : null
                ColumnLayout {
                    id: actionRow
                    required property int row
                    required property string name
                    required property string kind
                    required property string text
                    width: actionRows.width
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        KTextField {
                            id: actionName
                            Layout.fillWidth: true
                            placeholder: "Укус"
                            accessibleName: "Название действия " + (actionRow.row + 1)
                            text: actionRow.name
                            field.onTextEdited: root.editor.setRow("actions", actionRow.row, "name", actionName.text)
                        }
                        KSelect {
                            implicitWidth: 150
                            options: root.editor ? root.editor.options("actionKind") : []
                            allowEmpty: false
                            value: actionRow.kind
                            accessibleName: "Вид действия " + (actionRow.row + 1)
                            onPicked: (v) => root.editor.setRow("actions", actionRow.row, "kind", v)
                        }
                        KButton {
                            variant: "ghost"
                            iconName: "ra-cancel"
                            iconOnly: true
                            text: "убрать действие"
                            Accessible.name: "убрать действие " + (actionRow.row + 1)
                            onClicked: root.editor.removeRow("actions", actionRow.row)
                        }
                    }
                    FormArea {
                        rows: 2
                        placeholder: "Ближняя атака оружием: +4 к попаданию, 1к6+2 колющего…"
                        accessibleName: "Описание действия " + (actionRow.row + 1)
                        text: actionRow.text
                        onEdited: (value) => root.editor.setRow("actions", actionRow.row, "text", value)
                    }
                }
            }
        }
    }
}
