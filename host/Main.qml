import Velmora.Shell

AppWindow {}
