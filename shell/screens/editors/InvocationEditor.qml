import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The invocation's form.
ColumnLayout {
    id: root
    property var editor: null
    spacing: Theme.gap

    ImportCard {
        editor: root.editor
        placeholder: "Вставьте текст воззвания или распознайте скрин:\nЖуткие клинки\nТребование: 5 уровень, Пакт Клинка\n…"
        note: "Скрин/текст воззвания раскладывается: название, требование (уровень, пакт), эффект. OCR офлайн."
    }
    FormSection {
        title: "Воззвание"
        FormField { editor: root.editor; key: "name"; label: "Название"; placeholder: "Взгляд Патрона" }
        FormArea {
            label: "Эффект"
            rows: 3
            placeholder: "Что даёт воззвание…"
            editor: root.editor
            key: "text"
        }
    }
    FormSection {
        title: "Требования (необязательно)"
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapSm
            FormField { editor: root.editor; key: "minWarlockLevel"; label: "Мин. уровень колдуна"; placeholder: "—"; Layout.preferredWidth: 1 }
            FormField { editor: root.editor; key: "pact"; label: "Пакт"; placeholder: "напр. Пакт Клинка"; Layout.preferredWidth: 1 }
        }
        FormField { editor: root.editor; key: "spell"; label: "Требует заклинание (id)"; hint: "напр. eldritch-blast"; placeholder: "—" }
        FormNote {
            visible: root.editor && root.editor.warning !== ""
            text: root.editor ? root.editor.warning : ""
            color: Theme.danger
        }
    }
}
