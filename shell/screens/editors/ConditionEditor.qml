import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The condition's form.
ColumnLayout {
    id: root
    property var editor: null
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст состояния или распознайте скрин:\nОшеломлён\nОшеломлённое существо недееспособно…"
        note: "Скрин/текст состояния раскладывается: название и правило. OCR офлайн."
    }
    FormSection {
        title: "Состояние"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Ошеломление" }
        FormArea {
            label: "Правило"
            rows: 4
            placeholder: "Что состояние делает с существом…"
            editor: root.editor
            key: "text"
        }
    }
}
