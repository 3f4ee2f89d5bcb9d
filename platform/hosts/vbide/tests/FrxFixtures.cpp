// The fixture files made with the side-file writer (FrxWriter.h).
#include "FrxWriter.h"

using namespace Qt::StringLiterals;

namespace vbtest::frx {

namespace {

const char* const kPtbrForm = R"(VERSION 5.00
Object = "{BDC217C8-ED16-11CD-956C-0000C04E4C0A}#1.1#0"; "TABCTL32.OCX"
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmCadastroDeNotificaçõesDeLançamentosFiscais 
   Caption         =   "Notificação"
   ClientHeight    =   4560
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   6720
   Icon            =   "frmNotificacao.frx":@
   LinkTopic       =   "Form1"
   ScaleHeight     =   4560
   ScaleWidth      =   6720
   StartUpPosition =   3  'Windows Default
   Begin VB.PictureBox picLogotipo 
      Height          =   615
      Left            =   120
      Picture         =   "frmNotificacao.frx":@
      ScaleHeight     =   555
      ScaleWidth      =   555
      TabIndex        =   4
      Top             =   120
      Width           =   615
   End
   Begin VB.ListBox lst_Situação 
      Height          =   645
      ItemData        =   "frmNotificacao.frx":@
      Left            =   840
      List            =   "frmNotificacao.frx":@
      TabIndex        =   3
      Top             =   120
      Width           =   1935
   End
   Begin VB.TextBox txt_intExercício 
      Height          =   735
      Left            =   2880
      MultiLine       =   -1  'True
      TabIndex        =   2
      Text            =   "frmNotificacao.frx":@
      Top             =   120
      Width           =   1695
   End
   Begin VB.TextBox txtDescrição 
      Height          =   285
      Left            =   4680
      MultiLine       =   -1  'True
      TabIndex        =   1
      Text            =   "frmNotificacao.frx":@
      Top             =   120
      Width           =   1695
   End
   Begin TabDlg.SSTab tabDados 
      Height          =   1575
      Left            =   120
      TabIndex        =   0
      Top             =   960
      Width           =   3255
      _ExtentX        =   5741
      _ExtentY        =   2778
      _Version        =   393216
      Tabs            =   1
      TabHeight       =   520
      TabCaption(0)   =   "Geral"
      TabPicture(0)   =   "frmNotificacao.frx":@
      Tab(0).ControlEnabled=   -1  'True
      Tab(0).ControlCount=   0
   End
   Begin Graficos.Medidor medValor 
      Height          =   495
      Left            =   3480
      TabIndex        =   5
      Top             =   960
      Width           =   1215
      Escala          =   1620,284
      Rótulo          =   "Média"
      Blob            =   "frmNotificacao.frx":@
   End
   Begin VB.Frame fra_Notificação 
      Caption         =   "Ícones"
      Height          =   1095
      Left            =   120
      TabIndex        =   6
      Top             =   2640
      Width           =   2655
      Begin MSComctlLib.ImageList imlÍcones 
         Left            =   120
         Top             =   240
         _ExtentX        =   1005
         _ExtentY        =   1005
         BackColor       =   -2147483643
         ImageWidth      =   2
         ImageHeight     =   1
         MaskColor       =   12632256
         _Version        =   393216
         BeginProperty Images {2C247F25-8591-11D1-B16A-00C0F0283628} 
            NumListImages   =   2
            BeginProperty ListImage1 {2C247F27-8591-11D1-B16A-00C0F0283628} 
               Picture         =   "frmNotificacao.frx":@
               Key             =   "ok"
            EndProperty
            BeginProperty ListImage2 {2C247F27-8591-11D1-B16A-00C0F0283628} 
               Picture         =   "frmNotificacao.frx":@
               Key             =   "erro"
            EndProperty
         EndProperty
      End
   End
End
Attribute VB_Name = "frmCadastroDeNotificaçõesDeLançamentosFiscais"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Function TipoAção(ByVal nCódigo As Integer) As String
    TipoAção = lst_Situação.List(nCódigo)
End Function

Private Sub lst_Situação_Click()
    txt_intExercício.Text = TipoAção(lst_Situação.ListIndex)
End Sub
)";

const char* const kPtbrControl = R"(VERSION 5.00
Begin VB.UserControl Medidor 
   ClientHeight    =   495
   ClientLeft      =   0
   ClientTop       =   0
   ClientWidth     =   1215
   ScaleHeight     =   495
   ScaleWidth      =   1215
   ToolboxBitmap   =   "ctlMedidor.ctx":@
   Begin VB.Label lblRótulo 
      Caption         =   "Média"
      Height          =   255
      Left            =   0
      TabIndex        =   0
      Top             =   0
      Width           =   1215
   End
End
Attribute VB_Name = "Medidor"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = True
Option Explicit

Private m_sngEscala As Single

Public Property Get Escala() As Single
    Escala = m_sngEscala
End Property
)";

const char* const kPtbrModule = R"(Attribute VB_Name = "modFunções"
Option Explicit

Public Function FormataNúmero(ByVal nValor As Double) As String
    FormataNúmero = Format$(nValor, "0.00")
End Function
)";

const char* const kPtbrProject = R"(Type=Exe
Object={BDC217C8-ED16-11CD-956C-0000C04E4C0A}#1.1#0; TABCTL32.OCX
Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX
Form=frmNotificacao.frm
UserControl=ctlMedidor.ctl
Module=modFunções; modFuncoes.bas
Startup="frmCadastroDeNotificaçõesDeLançamentosFiscais"
Name="Sistema"
)";

QByteArray ansiLines(const char* utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return os::unicodeToAnsi(text);
}

}  // namespace

FormRecords ptbrRecords()
{
    FormRecords r;
    r.icon = picture(icon());
    r.logo = picture(bitmap(1));
    r.data = itemData({1, 2});
    r.list = list({u"Aprovado"_s, u"Indeferido"_s});
    r.text = shortText(u"Linha um\r\nLinha dois"_s);
    r.single = shortText(u"txtDescricao"_s);
    r.tab = picture(bitmap(2));
    r.blob = counted(QByteArray("\x01\x00\x02\x00Media\x00", 11));
    r.image1 = picture(bitmap(3));
    r.image2 = picture(bitmap(4));
    return r;
}

std::vector<std::pair<QString, QByteArray>> fixtureFiles()
{
    std::vector<std::pair<QString, QByteArray>> out;
    // Form1's picture box, list with ItemData and multi-line text.
    out.emplace_back(u"vb6/Form1.frx"_s, picture(bitmap(0)) + itemData({10, 20}) + list({u"One"_s, u"Two"_s})
                                             + shortText(u"Line one\r\nLine two"_s));
    out.emplace_back(u"vb6/UserControl1.ctx"_s, picture(bitmap(5)));
    const FormRecords r = ptbrRecords();
    const auto form = withSideFile(QString::fromUtf8(kPtbrForm),
                                   {r.icon, r.logo, r.data, r.list, r.text, r.single, r.tab, r.blob, r.image1, r.image2});
    out.emplace_back(u"ptbr/frmNotificacao.frm"_s, form.first);
    out.emplace_back(u"ptbr/frmNotificacao.frx"_s, form.second);
    const auto control = withSideFile(QString::fromUtf8(kPtbrControl), {picture(bitmap(6))});
    out.emplace_back(u"ptbr/ctlMedidor.ctl"_s, control.first);
    out.emplace_back(u"ptbr/ctlMedidor.ctx"_s, control.second);
    out.emplace_back(u"ptbr/modFuncoes.bas"_s, ansiLines(kPtbrModule));
    out.emplace_back(u"ptbr/Sistema.vbp"_s, ansiLines(kPtbrProject));
    return out;
}

}  // namespace vbtest::frx
