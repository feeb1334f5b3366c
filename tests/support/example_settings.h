// Ombrel.ini as the main window leaves it with the file list's column at 4845
// twips, Add Tags ticked, Output dir not, "--verify" as the option string and
// no output folder: the example the settings file is defined by.
#pragma once
#include <string>

inline const std::string kExampleSettings = "[Form Data]\r\n"
                                            "frmMain.Left=165\r\n"
                                            "frmMain.Top=450\r\n"
                                            "frmMain.Height=4050\r\n"
                                            "frmMain.Width=6135\r\n"
                                            "frmMain.Tag=\r\n"
                                            "frmMain.WindowState=\r\n"
                                            "[Control Data]\r\n"
                                            "frmMain.lvMp3.ColumnHeader.Item(1).Width=4845\r\n"
                                            "frmMain.chkTag.Value=1\r\n"
                                            "frmMain.chkOutput.Value=0\r\n"
                                            "frmMain.cmbPreset.Value=--verify\r\n"
                                            "frmMain.txtPath.Value=\r\n";
