! Expected lines of the simulated-annealing reports and run files, written by gfortran with the
! formats of the search, for the values the tests set:
!   report.txt      listing of a search without temperatures (NumTemps 0) of nine parameters
!                   numbered 3, 6, ..., 27 named P1_ph1 .. P9_ph1 with values 0.1 l + 0.05, a
!                   constant cost of 42.125, Nsolu 2 (row 2 never stored: zeros and 9.9999E34)
!                   and five reflections;
!   run_files.txt   code.anl and code.cfg of three parameters named X_C1_ph1, Y_C1_ph1 and
!                   Biso_C1_ph1: headers of phase "Test phase for the annealing run files",
!                   one cycle line and one temperature line of hand-set values;
!   frames.txt      the header of code.snl for a magnetic phase with two vectors;
!   magnetic.txt    the first frame of a magnetic phase of Pmmm (4 reduced operators, centric)
!                   with atom Fe1 at (1.2, 0, 0), k = (0.5, 0, 0), R = (1.5, -2.25, 0.5),
!                   I = (0, 0, 0.125) and magnetic phase 0.1 (lines before the SYMM lines and
!                   after them);
!   snapshot.txt    the cell line of the mode-phase snapshot;
!   temperature.txt the report of a temperature at T = 0.001 in which all 12 trials of two
!                   parameters (P1_ph1 = 0.4, P2_ph1 = 0.6, numbers 3 and 6, steps 1) were
!                   rejected, the last one by a cost change of 1e6 from the cost 10.
! gfortran annealing_lines.f90 -o lines && ./lines
program annealing_lines
  implicit none
  character(len=8) :: nam(9)
  integer :: num(9), l, j, k, n
  real :: x(9), sol(9, 2), cost(2)
  character(len=200) :: line
  character(len=20) :: name20(2)
  do l = 1, 9
    write(nam(l), '(a,i1,a)') 'P', l, '_ph1'
    num(l) = 3 * l
    x(l) = 0.1 * l + 0.05
    sol(l, 1) = x(l)
    sol(l, 2) = 0.0
  end do
  cost(1) = 42.125
  cost(2) = 9.9999e34

  open(7, file='report.txt', status='replace')
  write(7, '(a)') ''
  write(7, '(a)') ' **** SIMULATED ANNEALING SEARCH FOR STARTING CONFIGURATION ****'
  write(7, '(a)') ''
  write(7, '(a,f8.2)') ' => Initial configuration cost: ', 42.125
  write(7, '(a)') ' => Initial configuration state vector: '
  call blocks(x)
  write(7, '(a)') ''
  write(7, '(5x,a,i3)') 'BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:', 1
  write(7, '(a)') ''
  line = ' -> Configuration parameters (       reflections):'
  write(line(31:36), '(i6)') 5
  write(7, '(a)') trim(line)
  write(7, '(a)') ''
  do k = 1, 2
    write(7, '(a)') ''
    write(7, '(a,i2,1x,a,a,f8.3,a)') ' Sol#:', k, '<R-factor(F2)>', ': ', cost(k), ' :: '
    call blocks(sol(:, k))
  end do
  close(7)

  open(9, file='run_files.txt', status='replace')
  write(9, '(a)') '! Simulated Anneling Run from Refinora 2000'
  write(9, '(a)') '! Simulated Anneling Run from Refinora 2000'
  write(9, '(a,a30)') '! ', 'Test phase for the annealing run files'
  write(9, '(a,3(2x,a8))') '! NT    Temp  <R-Factor>   %Accpt     <Step>     Cp   ', &
       'X_C1_ph1', 'Y_C1_ph1', 'Biso_C1_ph1'
  write(9, '(a,3(2x,a8))') '! NT    Temp   R-optimum', 'X_C1_ph1', 'Y_C1_ph1', 'Biso_C1_ph1'
  write(9, '(i4,5f10.4)') 3, 8.1, 12.34567, 0.125, -0.5, 1.75
  write(9, '(i4,9f10.4)') 3, 8.1, 11.5, 42.75, 0.0625, 1.0e-3, 0.25, -0.375, 123456.0
  close(9)

  open(10, file='frames.txt', status='replace')
  write(10, '(a)') '   Refinora Simulated Annealing for: Frames of a magnetic phase'
  write(10, '(a,i4)') 'NFRAMES ', 9999
  write(10, '(a,6f12.7)') 'CELL ', 5.4321, 6.5, 7.25, 90.0, 101.5, 90.0
  write(10, '(a)') 'LATT C'
  write(10, '(a)') 'Magnetic Structure '
  write(10, '(a,i3)') 'VECK ', 2
  write(10, '(a,i1,1x,3f9.5)') 'Vk_', 1, 0.5, 0.0, 0.0
  write(10, '(a,i1,1x,3f9.5)') 'Vk_', 2, 0.0, 0.5, -0.25
  close(10)

  open(11, file='magnetic.txt', status='replace')
  write(11, '(a,2i3)') 'MULT ', 8, 4
  write(11, '(a,i3)') '   ', 8
  write(11, '(a,a,1x,3f12.5,5x,a)') 'ATOM ', 'Fe1   ', 1.2 - 1.0, 0.0, 0.0, 'Fe'
  write(11, '(a,5x,6f12.5,f9.5)') 'Sk_j ', 1.5, -2.25, 0.5, 0.0, 0.0, 0.125, -0.5 + 0.1
  write(11, '(a,a,1x,3f12.5,5x,a)') 'ATOM ', 'Fe1   ', -(1.2 - 1.0) + 1.0, 0.0, 0.0, 'Fe'
  write(11, '(a,5x,6f12.5,f9.5)') 'Sk_j ', 1.5, -2.25, 0.5, 0.0, 0.0, 0.125, 0.1
  close(11)

  open(13, file='temperature.txt', status='replace')
  write(13, '(a)') ''
  write(13, '(a,i4,a,f8.4,a,f8.4,a,f8.4,a,f8.4)') ' => NT:', 1, ' Temp:', 0.001, ' (%Acc):', 0.0, &
       '  <Step>:', 1.0, '  <R-factor(F2)> :', 10.0
  write(13, '(a,f10.4,a,e14.5,a,i10)') '   Abs|R-F|:', 1.0e6, '     Cp:', 0.0, '     Num-RF-Evaluations: ', 12
  write(13, '(a)') ' => Average value of parameters, sigmas and steps:'
  ! Names are 20-character texts: A8 writes their first eight characters.
  name20(1) = 'P1_ph1'
  name20(2) = 'P2_ph1'
  write(13, '(2x,8(1x,a8))') name20
  write(13, '(2x,8i9)') 3, 6
  write(13, '(2x,8f9.4)') 0.4, 0.6
  write(13, '(2x,8f9.4)') 0.0, 0.0
  write(13, '(2x,8f9.4)') 1.0, 1.0
  close(13)

  open(12, file='snapshot.txt', status='replace')
  write(12, '(a,3f12.5,3f12.3)') 'CELL ', 5.4321, 6.5, 7.25, 90.0, 101.5, 90.0
  close(12)
contains
  subroutine blocks(v)
    real, intent(in) :: v(9)
    integer :: first, last
    do first = 1, 9, 8
      last = min(9, first + 7)
      write(7, '(2x,8(1x,a8))') (nam(j), j = first, last)
      write(7, '(2x,8i9)') (num(j), j = first, last)
      write(7, '(2x,8f9.4)') (v(j), j = first, last)
    end do
  end subroutine blocks
end program annealing_lines
