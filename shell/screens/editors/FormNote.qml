import QtQuick
import QtQuick.Layouts
import Velmora.Shell

// A small muted line inside a form.
Text {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    font.family: Theme.ui
    font.pixelSize: Theme.fs13
    color: Theme.muted
}
