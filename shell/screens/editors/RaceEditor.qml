import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The race's form with its traits and subraces (each with its own bonuses and traits).
ColumnLayout {
    id: root
    property var editor: null
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст расы или распознайте скрин:\nЛесной эльф\nУвеличение характеристик: Ловкость +2, Мудрость +1\nСкорость 35 фт.\n…"
        note: "Скрин/текст расы раскладывается: бонусы характеристик, скорость, сопротивления. Черты — вручную. OCR офлайн."
    }
    FormSection {
        title: "Раса"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Гоблин" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "size"; label: "Размер"; placeholder: "Средний"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "speed"; label: "Скорость, фт"; placeholder: "30"; Layout.preferredWidth: 1 }
        }
        FormField { editor: root.editor; key: "languages"; label: "Языки"; hint: "через запятую"; placeholder: "Общий, Гоблинский" }
        FormNote { text: "Бонусы к характеристикам"; font.bold: true }
        AbilityFields { editor: root.editor; placeholder: "—" }
        FormField {
            editor: root.editor
            key: "bonusNote"
            label: "Гибкий бонус"
            hint: "если раса даёт распределение на выбор — вместо чисел"
            placeholder: "На выбор: +2 к одной и +1 к другой, либо +1 к трём"
        }
        FormField { editor: root.editor; key: "resist"; label: "Сопротивление урону"; hint: "через запятую"; placeholder: "огонь, яд" }
        FormField { editor: root.editor; key: "immune"; label: "Иммунитет к урону"; hint: "через запятую"; placeholder: "яд, некротический" }
        FormArea { editor: root.editor; key: "text"; label: "Описание (необязательно)"; rows: 3; placeholder: "Лор расы…" }
    }
    FormSection {
        title: "Черты расы"
        adds: true
        addName: "Добавить черту"
        onAdd: root.editor.addRow("traits")
        FormNote {
            visible: root.editor && root.editor.traits.count === 0
            text: "Тёмное зрение, владения оружием, особые способности…"
        }
        TraitRows { editor: root.editor; model: root.editor ? root.editor.traits : null; namePlaceholder: "Тёмное зрение" }
    }
    FormSection {
        title: "Подрасы"
        adds: true
        addName: "Добавить подрасу"
        onAdd: root.editor.addRow("subraces")
        FormNote {
            visible: root.editor && root.editor.subraces.count === 0
            text: "Варианты расы: Дварф холма, Дварф горы… — у каждого свои бонусы и черты поверх общих."
        }
        // The rows keep the column's width while it is hidden and are placed as they
        // come, so the form's height follows an added row at once (as in a layout).
        Column {
            id: subraceRows
            Layout.fillWidth: true
            width: parent.width
            spacing: Theme.gapSm
            visible: subraceRepeater.count > 0
            Repeater {
                id: subraceRepeater
                onCountChanged: subraceRows.forceLayout()
                model: root.editor ? root.editor.subraces : null
                ColumnLayout {
                    id: subRow
                    required property int row
                    required property string name
                    required property var traits
                    required property var model
                    width: subraceRows.width
                    spacing: 4
                    Separator { visible: subRow.row > 0; Layout.fillWidth: true }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        KTextField {
                            id: subName
                            Layout.fillWidth: true
                            placeholder: "Дварф холма"
                            accessibleName: "Название подрасы " + (subRow.row + 1)
                            text: subRow.name
                            field.onTextEdited: root.editor.setRow("subraces", subRow.row, "name", subName.text)
                        }
                        KButton {
                            variant: "ghost"
                            iconName: "ra-cancel"
                            iconOnly: true
                            text: "убрать подрасу"
                            Accessible.name: "убрать подрасу " + (subRow.row + 1)
                            onClicked: root.editor.removeRow("subraces", subRow.row)
                        }
                    }
                    FormNote { text: "Бонусы к характеристикам"; font.bold: true }
                    AbilityFields {
                        editor: root.editor
                        list: "subraces"
                        row: subRow.row
                        values: ({ str: subRow.model.str, dex: subRow.model.dex, con: subRow.model.con,
                                   int: subRow.model.int, wis: subRow.model.wis, cha: subRow.model.cha })
                        placeholder: "—"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        FormNote { text: "Черты подрасы"; font.bold: true }
                        KButton {
                            size: "sm"
                            variant: "ghost"
                            iconName: "ra-plus-circle"
                            text: "Черта"
                            Accessible.name: "Черта подрасы " + (subRow.row + 1)
                            onClicked: root.editor.addSubRow("subraces", subRow.row, "traits")
                        }
                    }
                    // A subrace's traits are written when a field is left, so the list
                    // is not rebuilt under the cursor.
                    Column {
                        id: subTraitRows
                        Layout.fillWidth: true
                        width: parent.width
                        spacing: 4
                        visible: subTraitRepeater.count > 0
                        Repeater {
                            id: subTraitRepeater
                            onCountChanged: subTraitRows.forceLayout()
                            model: subRow.traits
                            ColumnLayout {
                                id: subTrait
                                required property var modelData
                                required property int index
                                width: subTraitRows.width
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: Theme.gapSm
                                    KTextField {
                                        id: subTraitName
                                        Layout.fillWidth: true
                                        placeholder: "Дварфская устойчивость"
                                        accessibleName: "Черта " + (subTrait.index + 1) + " подрасы " + (subRow.row + 1)
                                        text: subTrait.modelData.name !== undefined ? subTrait.modelData.name : ""
                                        field.onEditingFinished: root.editor.setSubRow("subraces", subRow.row, "traits", subTrait.index, "name", subTraitName.text)
                                    }
                                    KButton {
                                        variant: "ghost"
                                        iconName: "ra-cancel"
                                        iconOnly: true
                                        text: "убрать черту"
                                        Accessible.name: "убрать черту " + (subTrait.index + 1) + " подрасы " + (subRow.row + 1)
                                        onClicked: root.editor.removeSubRow("subraces", subRow.row, "traits", subTrait.index)
                                    }
                                }
                                FormArea {
                                    id: subTraitText
                                    rows: 2
                                    placeholder: "Описание черты…"
                                    accessibleName: "Описание черты " + (subTrait.index + 1) + " подрасы " + (subRow.row + 1)
                                    text: subTrait.modelData.text !== undefined ? subTrait.modelData.text : ""
                                    commitOnLeave: true
                                    onEdited: (value) => root.editor.setSubRow("subraces", subRow.row, "traits", subTrait.index, "text", value)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
