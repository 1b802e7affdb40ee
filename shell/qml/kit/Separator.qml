import QtQuick
import QtQuick.Layouts
import Velmora.Shell

Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    implicitWidth: 10
    color: Theme.hairline
}
