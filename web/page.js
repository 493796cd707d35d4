// The page around the game: loads brakon.js, keeps the canvas at a whole-number scale, starts
// the game on the first click (which also lets the browser play its sounds) and says when the
// game has ended.
(function() {
  'use strict';

  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('overlay');
  var overlayText = document.getElementById('overlay-text');
  var ended = document.getElementById('ended');
  var controls = document.getElementById('controls');

  // The largest whole-number enlargement that fits the window with the controls line.
  function fitToWindow() {
    var spare = controls.offsetHeight + 24;
    var scale = Math.floor(Math.min(window.innerWidth / 640,
                                    (window.innerHeight - spare) / 480));
    document.documentElement.style.setProperty('--scale', String(Math.max(1, scale)));
  }
  window.addEventListener('resize', fitToWindow);
  fitToWindow();

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    overlay.hidden = true;
    document.getElementById('unsupported').hidden = false;
    return;
  }

  // The right button throws grenades, so the canvas has no context menu; F10 and F11 are the
  // game's keys, not the browser's.
  canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  document.addEventListener('keydown', function(event) {
    if (event.key === 'F10' || event.key === 'F11') event.preventDefault();
  });

  function start() {
    if (!overlay.classList.contains('ready')) return;
    overlay.hidden = true;
    canvas.focus();
    window.Module.startGame();
  }

  window.Module = {
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.error(text); },
    onRuntimeInitialized: function() {
      overlayText.textContent = 'Click to start';
      overlay.classList.add('ready');
    },
    onGameEnded: function() {
      canvas.style.cursor = '';
      ended.hidden = false;
    },
    onAbort: function() {
      overlay.hidden = false;
      overlay.classList.remove('ready');
      overlayText.textContent = 'The game could not be started.';
    },
  };

  overlay.addEventListener('click', start);
  overlay.addEventListener('keydown', function(event) {
    if (event.key === 'Enter' || event.key === ' ') start();
  });
  document.getElementById('reload').addEventListener('click', function() {
    window.location.reload();
  });

  var script = document.createElement('script');
  script.src = 'brakon.js';
  script.onerror = function() {
    overlayText.textContent = 'The game could not be loaded.';
  };
  document.body.appendChild(script);
})();
