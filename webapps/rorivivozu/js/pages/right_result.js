// The practice results page: the seven days' bars and every listed score in its colour, from
// the numbers the page holds; oldest day on the left. A day without practice has no score
// to colour.
(function() {
  'use strict';
  function colour(node, score) { node.classList.add(score > 0 ? zav.scoreClass(score) : 'muted'); }
  var days = document.querySelectorAll('.day');
  for (var i = 0; i < days.length; i++) {
    var score = parseFloat(days[i].dataset.score) || 0;
    days[i].querySelector('.bar').style.height = zav.percent(score) + '%';
    colour(days[i].querySelector('.value'), score);
  }
  var scores = document.querySelectorAll('.result-score');
  for (var k = 0; k < scores.length; k++)
    colour(scores[k], parseFloat(scores[k].dataset.score) || 0);
  document.documentElement.dataset.ready = '1';
})();
