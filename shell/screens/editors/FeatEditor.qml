import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The feat's form.
ColumnLayout {
    id: root
    property var editor: null
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст черты или распознайте скрин:\nАтлет\nТребование: Сила 13+\nВы получаете +1 к Силе…"
        note: "Скрин/текст черты раскладывается: название, требование, бонусы к характеристикам, эффект. OCR офлайн."
    }
    FormSection {
        title: "Черта"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Стойкий" }
        FormField { editor: root.editor; key: "prerequisite"; label: "Требование (необязательно)"; hint: "напр. Сила 13+"; placeholder: "—" }
        FormArea {
            label: "Эффект"
            rows: 4
            placeholder: "Что даёт черта…"
            editor: root.editor
            key: "text"
        }
    }
    FormSection {
        title: "Бонусы к характеристикам (необязательно)"
        AbilityFields { editor: root.editor; placeholder: "—" }
        FormNote { text: "Складываются с базовыми значениями на листе — как бонусы от предметов." }
        // The rows keep the column's width while it is hidden and are placed as they
        // come, so the form's height follows an added row at once (as in a layout).
        Column {
            id: noteLines
            Layout.fillWidth: true
            width: parent.width
            spacing: Theme.gapSm
            visible: noteRepeater.count > 0
            Repeater {
                id: noteRepeater
                onCountChanged: noteLines.forceLayout()
                model: root.editor ? root.editor.notes : []
                FormNote { required property string modelData; width: noteLines.width; text: modelData; color: Theme.text }
            }
        }
    }
}
