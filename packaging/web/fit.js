// The quiz's window on any screen: where the browser shows less than the whole window (a phone,
// upright or sideways, or an on-screen keyboard over half of it), the page scales the window's
// container down as a whole until the window fits; where it fits it stays 1:1. The program
// tells the page its window's size (tavr2Page.fitWindow).
//
// The container keeps Qt's screen as large as the visible area divided by the scale, and a CSS
// transform shrinks it, so that Qt lays out and hit-tests in its own unscaled pixels. Qt is told
// a device pixel ratio that includes the scale, so that it draws the window at the device's
// own density instead of a larger bitmap the browser shrinks.
var tavr2Page = (function () {
  "use strict";
  var container = document.getElementById("screen");
  var note = document.getElementById("note");
  var windowSize = null;
  var scale = 1;
  var noteGap = 8;

  var owner = Object.getOwnPropertyDescriptor(window, "devicePixelRatio") ? window : Window.prototype;
  var ratio = Object.getOwnPropertyDescriptor(owner, "devicePixelRatio");
  if (ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      enumerable: true,
      // Qt 6.4 clips what a widget paints wrongly below one pixel per point.
      get: function () { return Math.max(1, ratio.get.call(window) * scale); }
    });
  }

  // The visible area in CSS pixels at the page's own zoom: a pinch-zoom leaves the fit alone,
  // an on-screen keyboard, which shrinks the visual viewport, does not.
  function visibleSize() {
    var view = window.visualViewport;
    if (view)
      return { width: view.width * view.scale, height: view.height * view.scale };
    return { width: window.innerWidth, height: window.innerHeight };
  }

  function kickQt() {
    setTimeout(function () { window.dispatchEvent(new Event("resize")); }, 0);
  }

  function fit() {
    var before = scale;
    var visible = visibleSize();
    var noteRoom = note && !note.hidden ? note.offsetHeight + 2 * noteGap : 0;
    scale = 1;
    if (windowSize)
      scale = Math.min(1, visible.width / windowSize.width, (visible.height - noteRoom) / windowSize.height);
    scale = Math.max(scale, 0.1);
    container.style.right = "auto";
    container.style.bottom = "auto";
    container.style.width = visible.width / scale + "px";
    container.style.height = visible.height / scale + "px";
    container.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
    if (note && windowSize)
      note.style.top = windowSize.height * scale + noteGap + "px";
    // A new scale is a new device pixel ratio, which Qt 6.4 paints with in full only after
    // a layout change that it learns of from the window's resize event.
    if (scale !== before)
      kickQt();
  }

  // Qt 6.4 takes its screen's size from the canvas's on-screen box, which the transform has
  // scaled: it gets the box as it is before the transform, in the pixels it lays out in.
  var canvasBox = HTMLCanvasElement.prototype.getBoundingClientRect;
  HTMLCanvasElement.prototype.getBoundingClientRect = function () {
    var box = canvasBox.call(this);
    if (scale === 1 || !container.contains(this))
      return box;
    return new DOMRect(box.left, box.top, box.width / scale, box.height / scale);
  };

  // Qt 6.4 reads a touch's place from its clientX and clientY less the canvas's on-screen
  // corner, which a transform has scaled; the pointer events it reads for a mouse come in the
  // canvas's own pixels already. Each touch gets its place in unscaled pixels before Qt's
  // handler on the canvas sees it.
  function unscaleTouches(event) {
    if (scale === 1)
      return;
    var corner = container.getBoundingClientRect();
    [event.touches, event.changedTouches, event.targetTouches].forEach(function (list) {
      for (var i = 0; list && i < list.length; ++i) {
        var touch = list[i];
        if (Object.prototype.hasOwnProperty.call(touch, "clientX"))
          continue;
        var x = corner.left + (touch.clientX - corner.left) / scale;
        var y = corner.top + (touch.clientY - corner.top) / scale;
        Object.defineProperty(touch, "clientX", { value: x });
        Object.defineProperty(touch, "clientY", { value: y });
        Object.defineProperty(touch, "pageX", { value: x + window.scrollX });
        Object.defineProperty(touch, "pageY", { value: y + window.scrollY });
      }
    });
  }
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    container.addEventListener(type, unscaleTouches, { capture: true, passive: true });
  });

  // A fit that the page makes of its own accord (the window's size learnt, the line under it
  // shown) is a change of the page's layout, which Qt 6.4 picks up in full only from the
  // window's resize event; a resize of the browser's own comes to this page's handler first.
  function refit() {
    fit();
    kickQt();
  }

  // The visual viewport may take its new size only after the window's resize event: the fit
  // is checked again at the next frame.
  function onResize() {
    fit();
    requestAnimationFrame(fit);
  }
  window.addEventListener("resize", onResize);
  window.addEventListener("orientationchange", onResize);
  if (window.visualViewport)
    window.visualViewport.addEventListener("resize", onResize);

  return {
    fitWindow: function (width, height) {
      windowSize = { width: width, height: height };
      refit();
    },
    showNote: function (text) {
      note.textContent = text;
      note.hidden = false;
      refit();
    }
  };
})();
