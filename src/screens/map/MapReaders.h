#pragma once

// Registers the main map's classes with the ComponentRegistry and their actions with the
// ActionRegistry. Call at start-up, after the UI, widget and button readers and before the
// first template is read. Fields, beside the panel's or window's (see ReadPanelFields,
// ReadWindowFields), object paths unless a number:
//   UIMainMapWindow   backBtn, lockObj (objects), mLoopListView (ListView), mMaxMapCount 6
//   MapitemPanel      none of its own
//   MapEnumContent    Btn, Yun (objects), yunLeft, yunRight (transforms)
//   BtnIndex          btnName 0, useSpriteIndex 0 (numbers)
//   MapBtnContent     Open, Lock (Image), OpenText, LockText (Text), flagSprite, lockSprite
//                     (objects), btn (UIButtonExtension)
//   UIMapAnimControl  animator (Animator)
// Actions: UIMainMapWindow.OnBagClick, OnUserClick, OnBuyClick, OnBackClientClick, StopBGM,
// ShowYunAnim, SetBack (bool); MapEnumContent.YunAnimation; MapBtnContent.OnBtnClick;
// UIMapAnimControl.Hide.
void RegisterMainMapReaders();
