#pragma once

#include "engine/resources/authored_fields.h"
#include "ui/WPanel.h"
#include "ui/WWindow.h"

// Registers the window classes and the window root with the engine's ComponentRegistry under
// their class names, and their actions (WObject.Show, WObject.Hide, WPanel.ToBack) with the
// ActionRegistry. Call at start-up, before the first template is read. Fields (all optional):
//   WObject     none
//   WPanel      m_ShowTweens, m_HideTweens (arrays of paths to objects carrying a TweenSet),
//               isTopWindow false, m_PlayTweenStopEvent true
//   WWindow     as WPanel; m_NeedBack false, m_DestroyCondition "Dont" | "Immediate",
//               m_strAudio "", m_ClickToBack false
//   WindowRoot  windowTop (path)
void RegisterUIComponentReaders();

// The authored fields of the chain, for the readers of the screens' own classes.
void ReadPanelFields(WPanel& panel, engine::AuthoredFields& fields);
void ReadWindowFields(WWindow& window, engine::AuthoredFields& fields);
