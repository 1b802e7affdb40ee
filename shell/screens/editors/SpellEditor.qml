import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The spell's form.
ColumnLayout {
    id: root
    property var editor: null
    readonly property bool cantrip: root.editor && root.editor.form.level === "0"
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст заклинания или распознайте скрин:\nОгненный шар\n3 круг воплощения\nВремя накладывания: 1 действие\n…"
    }
    FormSection {
        title: "Заклинание"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Шёпот Патрона" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormSelect { editor: root.editor; key: "level"; list: "level"; label: "Круг"; Layout.preferredWidth: 1 }
            FormSelect { editor: root.editor; key: "school"; list: "school"; label: "Школа"; Layout.preferredWidth: 1 }
        }
        ChipGroup { editor: root.editor; key: "classes"; list: "classes"; label: "Классы" }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "castingTime"; label: "Время"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "range"; label: "Дистанция"; Layout.preferredWidth: 1 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "components"; label: "Компоненты"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "duration"; label: "Длительность"; Layout.preferredWidth: 1 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "damageFormula"; label: "Формула урона"; hint: "напр. 1d10 + spellMod"; placeholder: "—"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
            FormSelect { editor: root.editor; key: "save"; list: "save"; label: "Спасбросок"; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop }
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.gap
            ToggleSwitch {
                label: "Концентрация"
                checked: root.editor ? root.editor.form.concentration === true : false
                onToggledTo: (on) => root.editor.set("concentration", on)
            }
            ToggleSwitch {
                label: "Ритуал"
                checked: root.editor ? root.editor.form.ritual === true : false
                onToggledTo: (on) => root.editor.set("ritual", on)
            }
        }
        ChipGroup { editor: root.editor; key: "tags"; list: "tags"; label: "Теги" }
        FormField {
            editor: root.editor
            key: "note"
            label: "На больших уровнях"
            hint: root.cantrip ? "как растёт заговор" : "эффект на высоких ячейках"
            placeholder: root.cantrip ? "напр. Лучей: 1/2/3/4 на 1/5/11/17 ур." : "напр. +1к6 за круг выше базового"
        }
        FormArea {
            label: "Описание"
            rows: 4
            placeholder: "Текст правила заклинания…"
            editor: root.editor
            key: "text"
        }
    }
}
