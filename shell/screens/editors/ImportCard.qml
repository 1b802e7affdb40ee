import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// The import card at the top of every editor: paste a rule text and let the editor
// fill its form from it. Closed it shows only the editor's note. The text lives
// while the editor is open.
Card {
    id: card
    objectName: "importCard"
    property var editor: null
    property string placeholder: ""
    property string note: ""
    property bool open: false
    property string pasted: ""
    Layout.fillWidth: true
    title: "Импорт: скрин или текст"
    trailing: [
        KButton {
            size: "sm"
            variant: "ghost"
            text: card.open ? "Скрыть" : "Открыть"
            Accessible.name: card.open ? "Скрыть импорт" : "Открыть импорт"
            onClicked: card.open = !card.open
        }
    ]

    FormNote {
        visible: !card.open
        text: card.note !== "" ? card.note
              : "Скрин с сайта или вставленный текст раскладывается по полям; потом поправите вручную. Можно несколько скринов подряд. OCR офлайн, картинка остаётся на устройстве."
    }
    Flow {
        visible: card.open
        Layout.fillWidth: true
        spacing: 10
        KButton {
            id: shotButton
            size: "sm"
            iconName: "ra-binoculars"
            text: "Скрин со страницы"
            enabled: false
            HoverHandler { id: shotHover }
            Tip { visible: shotHover.hovered; text: "Распознавание скринов появится вместе с офлайн-OCR" }
        }
        Text {
            textFormat: Text.PlainText
            height: shotButton.height
            verticalAlignment: Text.AlignVCenter
            text: "картинка не покидает устройство"
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.muted
        }
    }
    FormNote {
        visible: card.open
        text: "Длинную страницу можно снять в несколько скринов — текст склеится. Когда всё на месте — «Разобрать по полям»."
    }
    FormArea {
        visible: card.open
        rows: 6
        placeholder: card.placeholder
        accessibleName: "Текст для импорта"
        text: card.pasted
        onEdited: (value) => card.pasted = value
    }
    Flow {
        visible: card.open
        Layout.fillWidth: true
        spacing: 8
        KButton {
            size: "sm"
            iconName: "ra-quill-ink"
            text: "Разобрать по полям"
            enabled: card.pasted.trim() !== ""
            onClicked: {
                if (card.editor.applyImport(card.pasted)) card.open = false
            }
        }
        KButton {
            visible: card.pasted.trim() !== ""
            size: "sm"
            variant: "ghost"
            text: "Очистить"
            onClicked: card.pasted = ""
        }
    }
}
