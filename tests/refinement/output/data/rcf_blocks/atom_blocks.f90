! Expected atom blocks of the control file for hand-set values v(a, k) = 0.01 k + 0.1 a and
! codes c(a, k) = 10 k + a of atom a (a = 1, 2, 3) and parameter k, in single precision:
!   conical.txt   a conical magnetic phase (Jbt 5): atoms Mn1 and Mn2;
!   nuclear.txt   a layered nuclear phase (c = 20 along the stacking axis): Si with betas,
!                 Sh a harmonic-shape atom with N_t 5 (record "klj"), O with N_t -2;
!   rigid.txt     a rigid-body phase (Jbt 4): R1 first atom of a body (DEG 2, KIND 0), R2 a
!                 member, W a free atom; the angles the model holds in radians.
! gfortran atom_blocks.f90 -o blocks && ./blocks
program atom_blocks
  implicit none
  real :: v(3, 64), c(3, 64), dg, m(9), r7, r8, r10, r11, r15, s10, s11
  integer :: a, k
  dg = 57.29577951308232
  do a = 1, 3
    do k = 1, 64
      v(a, k) = 0.01 * k + 0.1 * a
      c(a, k) = 10.0 * k + a
    end do
  end do

  open(1, file='conical.txt', status='replace')
  write(1, '(a,a)') '!Atom   Typ  Mag Vek    X      Y      Z    ', '   Biso    Occ      Mom     Phic   Phase'
  write(1, '(a)') '!   Phi & Theta  of Cone-axis + unused params'
  write(1, '(a,1x,a,i3,1x,i2,1x,4f8.5,f9.5,3f8.3,2x,a/tr18,4f8.2,f9.2,3f8.2/tr2,6f8.3,f9.5/tr2,6f8.2,f9.2)') &
    'Mn1   ', 'MMN2', 1, 0, (v(1, k), k = 1, 8), '#cone', (c(1, k), k = 1, 8), &
    v(1, 9), v(1, 10), v(1, 11), v(1, 13), v(1, 14), v(1, 15), v(1, 12), &
    c(1, 9), c(1, 10), c(1, 11), c(1, 13), c(1, 14), c(1, 15), c(1, 12)
  write(1, '(a,1x,a,i3,1x,i2,1x,4f8.5,f9.5,3f8.3,2x,a/tr18,4f8.2,f9.2,3f8.2/tr2,6f8.3,f9.5/tr2,6f8.2,f9.2)') &
    'Mn2   ', 'MMN2', 1, 1, (v(2, k), k = 1, 8), '', (c(2, k), k = 1, 8), &
    v(2, 9), v(2, 10), v(2, 11), v(2, 13), v(2, 14), v(2, 15), v(2, 12), &
    c(2, 9), c(2, 10), c(2, 11), c(2, 13), c(2, 14), c(2, 15), c(2, 12)
  close(1)

  open(1, file='nuclear.txt', status='replace')
  write(1, '(a,a)') '!Atom   Typ       X        Y        Z     Biso', '       Occ     In Fin N_t Spc /Codes'
  write(1, '(a,a)') '!    beta11   beta22   beta33   beta12', '   beta13   beta23  /Codes'
  write(1, '(a,1x,a,2x,4f9.5,f10.5,3i4,i5,2x,a/13x,4f9.2,f10.2)') 'Si    ', 'SI  ', v(1, 1), v(1, 2), &
    v(1, 3) * 20.0, v(1, 4), v(1, 5), 1, 2, 2, 0, '#layer', (c(1, k), k = 1, 5)
  write(1, '(4X,5F9.5,F10.5,/,4X,5F9.2,F10.2)') (v(1, k), k = 13, 18), (c(1, k), k = 13, 18)
  write(1, '(a,1x,a,2x,4f9.5,f10.5,3i4,i5,2x,a/13x,4f9.2,f10.2)') 'Sh    ', 'SASH', v(2, 1), v(2, 2), &
    v(2, 3) * 20.0, v(2, 4), v(2, 5), 0, 0, 5, 1, '', (c(2, k), k = 1, 5)
  write(1, '(a)') '! Form-factor refinable parameters'
  write(1, '(7F10.4,/,7F10.2)') (v(2, k), k = 19, 25), (c(2, k), k = 19, 25)
  write(1, '(7F10.4,/,7F10.2)') (v(2, k), k = 26, 32), (c(2, k), k = 26, 32)
  do k = 1, 9
    m(k) = 0.1 * k
  end do
  write(1, '(A,I3,9F8.4)') 'klj ', 3, m
  write(1, '(11(2X,2I3))') 1, 2, 3, 4, 5, 6
  write(1, '(4X,5F9.5,F10.5,A,/,4X,5F9.2,F10.2)') (v(2, k), k = 13, 18), ' <- Betas 11,22,33,12,13,21', &
    (c(2, k), k = 13, 18)
  write(1, '(a,1x,a,2x,4f9.5,f10.5,3i4,i5,2x,a/13x,4f9.2,f10.2)') 'O     ', 'O   ', v(3, 1), v(3, 2), &
    v(3, 3) * 20.0, v(3, 4), v(3, 5), 0, 0, -2, 0, '', (c(3, k), k = 1, 5)
  close(1)

  ! The model holds the angles in radians; the writer multiplies them back in single precision.
  r7 = (v(1, 7) / dg) * dg
  r8 = (v(1, 8) / dg) * dg
  r15 = (v(1, 15) / dg) * dg
  r10 = (v(1, 10) / dg) * dg
  r11 = (v(1, 11) / dg) * dg
  s10 = (v(2, 10) / dg) * dg
  s11 = (v(2, 11) / dg) * dg
  open(1, file='rigid.txt', status='replace')
  write(1, '(a)') '!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc'
  write(1, '(a)') '!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND'
  write(1, '(A,1X,A,2X,6F9.5,2F9.3,I3,2X,A,/,13X,8F9.2,/,4X,F9.5,2F9.3,3F9.5,2F9.3,2I6,/,4X,7F9.2)') &
    'R1    ', 'C   ', (v(1, k), k = 1, 6), r7, r8, 0, '#body', (c(1, k), k = 1, 8), &
    v(1, 9), r10, r11, v(1, 12), v(1, 13), v(1, 14), r15, v(1, 16), 2, 0, (c(1, k), k = 9, 15)
  write(1, '(A,1X,A,2X,5F9.5,8X,3I4,7X,I3,2X,A)') 'R2    ', 'C   ', (v(2, k), k = 1, 5), &
    nint(v(2, 6)), nint(v(2, 7)), nint(v(2, 8)), 0, ''
  write(1, '(13X,5F9.2,/,4X,F9.5,2F9.3,/,4X,3F9.2)') (c(2, k), k = 1, 5), v(2, 9), s10, s11, &
    (c(2, k), k = 9, 11)
  write(1, '(A,1X,A,2X,5F9.5,20X,4I3,2X,A,/,13X,5F9.2)') 'W     ', 'O   ', (v(3, k), k = 1, 5), &
    0, 0, 0, 0, '#free', (c(3, k), k = 1, 5)
  close(1)
end program atom_blocks
