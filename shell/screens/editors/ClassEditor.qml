import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The class's form; subclasses, unarmoured defence and tool proficiencies of a
// stored class are kept as they are (the form does not show them).
ColumnLayout {
    id: root
    property var editor: null
    readonly property var form: editor ? editor.form : ({})
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст класса или распознайте скрин:\nЧернокнижник\nКость хитов: к8\nСпасброски: Мудрость, Харизма\nНавыки: выберите два из …"
        note: "Скрин/текст класса раскладывается: кость хитов, спасброски, владения, навыки. Ресурсы/уровни — вручную. OCR офлайн."
    }
    FormSection {
        title: "Класс"
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Чернокнижник"; Layout.preferredWidth: 2 }
            FormSelect { editor: root.editor; key: "hitDie"; list: "hitDie"; label: "Кость хитов"; Layout.preferredWidth: 1 }
        }
        ChipGroup { editor: root.editor; key: "saves"; list: "abilityFull"; label: "Спасброски (обычно 2)" }
        ChipGroup { editor: root.editor; key: "primary"; list: "abilityFull"; label: "Основные характеристики" }
    }
    FormSection {
        title: "Владения"
        FormField { editor: root.editor; key: "skillCount"; label: "Навыков на выбор"; placeholder: "2" }
        ChipGroup { editor: root.editor; key: "skillFrom"; list: "skills"; label: "Из списка навыков" }
        FormNote { text: "пусто = любые" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "armor"; label: "Доспехи"; hint: "через запятую"; placeholder: "лёгкие, средние"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "weapons"; label: "Оружие"; hint: "через запятую"; placeholder: "простое"; Layout.preferredWidth: 1 }
        }
    }
    Card {
        Layout.fillWidth: true
        title: "Заклинательство"
        trailing: [
            ToggleSwitch {
                label: "есть"
                checked: root.form.spellcasting === true
                onToggledTo: (on) => root.editor.set("spellcasting", on)
            }
        ]
        FormNote {
            visible: root.form.spellcasting !== true
            text: "Включите, если класс колдует. Ячейки считаются по выбранному прогрессу."
        }
        RowLayout {
            visible: root.form.spellcasting === true
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormSelect { editor: root.editor; key: "scType"; list: "scType"; label: "Тип"; Layout.preferredWidth: 1 }
            FormSelect { editor: root.editor; key: "scAbility"; list: "abilityFull"; label: "Характеристика"; Layout.preferredWidth: 1 }
        }
        RowLayout {
            visible: root.form.spellcasting === true
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormSelect { editor: root.editor; key: "scProgression"; list: "scProgression"; label: "Прогресс ячеек"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
            FormField {
                visible: root.form.scType === "prepared"
                editor: root.editor
                key: "scFormula"
                label: "Формула подготовки"
                hint: "напр. wis + level"
                placeholder: "cha + level"
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
            }
            Item { visible: root.form.scType !== "prepared"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
        }
        FormField {
            visible: root.form.spellcasting === true
            Layout.fillWidth: true
            editor: root.editor
            key: "scCantrips"
            label: "Заговоры по уровням"
            hint: "число на каждый уровень с 1-го, через запятую; пусто — без лимита"
            placeholder: "3, 3, 3, 4, 4, 4, 4, 4, 4, 5"
        }
        FormField {
            visible: root.form.spellcasting === true && root.form.scType === "known"
            Layout.fillWidth: true
            editor: root.editor
            key: "scKnown"
            label: "Известные заклинания по уровням"
            hint: "число на каждый уровень с 1-го, через запятую; пусто — без лимита"
            placeholder: "2, 3, 4, 5, 6, 7, 8, 9, 10, 11"
        }
    }
    FormSection {
        title: "Ресурсы класса"
        adds: true
        addName: "Добавить ресурс"
        onAdd: root.editor.addRow("resources")
        FormNote {
            visible: root.editor && root.editor.resources.count === 0
            text: "Заряды вроде Ярости, Ки, Очков чародея — появятся на листе автоматически по уровню."
        }
        // The rows keep the column's width while it is hidden and are placed as they
        // come, so the form's height follows an added row at once (as in a layout).
        Column {
            id: resourceRows
            Layout.fillWidth: true
            width: parent.width
            spacing: Theme.gapSm
            visible: resourceRepeater.count > 0
            Repeater {
                id: resourceRepeater
                onCountChanged: resourceRows.forceLayout()
                model: root.editor ? root.editor.resources : null
                ColumnLayout {
                    id: resRow
                    required property int row
                    required property string name
                    required property string max
                    required property string minLevel
                    required property string recharge
                    required property string display
                    required property string error
                    width: resourceRows.width
                    spacing: 4
                    Separator { visible: resRow.row > 0; Layout.fillWidth: true }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        KTextField {
                            id: resName
                            Layout.fillWidth: true
                            placeholder: "Ки"
                            accessibleName: "Название ресурса " + (resRow.row + 1)
                            text: resRow.name
                            field.onTextEdited: root.editor.setRow("resources", resRow.row, "name", resName.text)
                        }
                        KButton {
                            variant: "ghost"
                            iconName: "ra-cancel"
                            iconOnly: true
                            text: "убрать ресурс"
                            Accessible.name: "убрать ресурс " + (resRow.row + 1)
                            onClicked: root.editor.removeRow("resources", resRow.row)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        KTextField {
                            id: resMax
                            Layout.fillWidth: true
                            Layout.preferredWidth: 2
                            Layout.alignment: Qt.AlignTop
                            label: "Макс"
                            placeholder: "level"
                            accessibleName: "Максимум ресурса " + (resRow.row + 1)
                            text: resRow.max
                            error: resRow.error
                            field.onTextEdited: root.editor.setRow("resources", resRow.row, "max", resMax.text)
                        }
                        KTextField {
                            id: resLevel
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            label: "С уровня"
                            placeholder: "1"
                            accessibleName: "С уровня, ресурс " + (resRow.row + 1)
                            text: resRow.minLevel
                            field.onTextEdited: root.editor.setRow("resources", resRow.row, "minLevel", resLevel.text)
                        }
                    }
                    FormNote { text: "Макс: число, формула или 2,2,3… по уровням"; font.pixelSize: Theme.fs12 }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        LabeledSelect {
                            Layout.preferredWidth: 1
                            label: "Восстановление"
                            accessibleName: "Восстановление, ресурс " + (resRow.row + 1)
                            options: root.editor ? root.editor.options("recharge") : []
                            value: resRow.recharge
                            onPicked: (v) => root.editor.setRow("resources", resRow.row, "recharge", v)
                        }
                        LabeledSelect {
                            Layout.preferredWidth: 1
                            label: "Вид"
                            accessibleName: "Вид, ресурс " + (resRow.row + 1)
                            options: root.editor ? root.editor.options("display") : []
                            value: resRow.display
                            onPicked: (v) => root.editor.setRow("resources", resRow.row, "display", v)
                        }
                    }
                }
            }
        }
    }
    FormSection {
        title: "Способности по уровням"
        adds: true
        addName: "Добавить способность"
        onAdd: root.editor.addRow("features")
        FormNote {
            visible: root.editor && root.editor.features.count === 0
            text: "Что класс даёт на каждом уровне. Появляются на «Герое» на уровне ≤ текущего."
        }
        Column {
            id: featureRows
            Layout.fillWidth: true
            width: parent.width
            spacing: Theme.gapSm
            visible: featureRepeater.count > 0
            Repeater {
                id: featureRepeater
                onCountChanged: featureRows.forceLayout()
                model: root.editor ? root.editor.features : null
                ColumnLayout {
                    id: featRow
                    required property int row
                    required property string name
                    required property string level
                    required property string text
                    width: featureRows.width
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.gapSm
                        KTextField {
                            id: featName
                            Layout.fillWidth: true
                            placeholder: "Второе дыхание"
                            accessibleName: "Название способности " + (featRow.row + 1)
                            text: featRow.name
                            field.onTextEdited: root.editor.setRow("features", featRow.row, "name", featName.text)
                        }
                        KTextField {
                            id: featLevel
                            Layout.preferredWidth: 64
                            Layout.fillWidth: false
                            placeholder: "ур."
                            accessibleName: "Уровень способности " + (featRow.row + 1)
                            text: featRow.level
                            field.onTextEdited: root.editor.setRow("features", featRow.row, "level", featLevel.text)
                        }
                        KButton {
                            variant: "ghost"
                            iconName: "ra-cancel"
                            iconOnly: true
                            text: "убрать способность"
                            Accessible.name: "убрать способность " + (featRow.row + 1)
                            onClicked: root.editor.removeRow("features", featRow.row)
                        }
                    }
                    FormArea {
                        rows: 2
                        placeholder: "Описание способности…"
                        accessibleName: "Описание способности " + (featRow.row + 1)
                        text: featRow.text
                        onEdited: (value) => root.editor.setRow("features", featRow.row, "text", value)
                    }
                }
            }
        }
    }
}
